// "0.51.0" is shown as Ver0.51,0: major and minor stay joined by a point, the rest follows after commas.
export function versionLabel(version) {
  const parts = String(version).split('.');
  if (parts.length >= 3) return `Ver${parts[0]}.${parts[1]},${parts.slice(2).join(',')}`;
  return `Ver${String(version).replaceAll('.', ',')}`;
}
