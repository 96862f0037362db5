# Files compiled into the program, so it never reads them at run time.
#
# vexa_embed_file(<target> <input> <function> <header> [BYTES])
#   Adds to <target> a source made at build time (an edit of <input> rebuilds
#   it) that defines <function>, a qualified name declared in <header>, as
#   returning the bytes of <input>: a std::string_view, or with BYTES a
#   std::span<const std::uint8_t>.
#
# Run as a script (cmake -P) this file writes that source; the variables are
# INPUT, OUTPUT, FUNCTION, HEADER and RESULT (the return type).

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  # \xNN per byte; each escape is complete, so no digit runs into the next one.
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(REPEAT "\\\\x.." 24 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\"\n    \"" escaped "${escaped}")
  if(RESULT STREQUAL "bytes")
    set(type "std::span<const std::uint8_t>")
    set(value "{reinterpret_cast<const std::uint8_t *>(kBytes), sizeof(kBytes) - 1}")
  else()
    set(type "std::string_view")
    set(value "{kBytes, sizeof(kBytes) - 1}")
  endif()
  file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.
#include \"${HEADER}\"

namespace {
constexpr char kBytes[] =
    \"${escaped}\";
static_assert(sizeof(kBytes) - 1 == ${byte_count});
}  // namespace

${type} ${FUNCTION}() { return ${value}; }
")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(VEXA_EMBED_FILE_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vexa_embed_file target input function header)
  cmake_parse_arguments(E "BYTES" "" "" ${ARGN})
  set(result string_view)
  if(E_BYTES)
    set(result bytes)
  endif()
  string(REGEX REPLACE "[^A-Za-z0-9_]+" "_" stem "${function}")
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DFUNCTION=${function} -DHEADER=${header}
      -DRESULT=${result} -P ${VEXA_EMBED_FILE_SCRIPT}
    DEPENDS ${input} ${VEXA_EMBED_FILE_SCRIPT}
    COMMENT "Embedding ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
