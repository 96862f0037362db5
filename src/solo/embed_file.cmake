# Turns a file into a C++ source holding its bytes, so the program
# carries the file and never reads it at run time.
# -DINPUT=<file> -DOUTPUT=<.cpp> -DNAME=<variable> -DHEADER=<include>
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
# \xNN per byte; each escape is complete, so no digit runs into the next one.
string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
string(REPEAT "\\\\x.." 24 line_pattern)
string(REGEX REPLACE "(${line_pattern})" "\\1\"\n    \"" escaped "${escaped}")
set(content "// Generated from ${INPUT}; do not edit.
#include \"${HEADER}\"

namespace vexa {
namespace {
constexpr char kBytes[] =
    \"${escaped}\";
static_assert(sizeof(kBytes) - 1 == ${byte_count});
}  // namespace

const std::string_view ${NAME}{kBytes, sizeof(kBytes) - 1};

}  // namespace vexa
")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
