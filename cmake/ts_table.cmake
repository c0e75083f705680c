# Makes a C++ table of the finished translations of a Qt Linguist .ts file.
#   cmake -DTS=file.ts -DOUT=table.cpp -DFUNCTION=russianRows -P ts_table.cmake
# The .ts is lupdate's own XML: <context><name/> then <message><source/><translation/>.
cmake_policy(VERSION 3.25)
file(READ "${TS}" ts)
# CMake's lists are split at ";": keep the texts' own ones aside while splitting.
string(REPLACE ";" "@SEMICOLON@" ts "${ts}")

function(unescape var text)
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&#x0a;" "\n" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    if(text MATCHES "&#")
        message(FATAL_ERROR "${TS}: a character reference this script does not know in: ${text}")
    endif()
    string(REPLACE "@SEMICOLON@" ";" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(rows "")
string(REPLACE "<context>" ";" contexts "${ts}")
list(REMOVE_AT contexts 0)
foreach(context IN LISTS contexts)
    string(REGEX MATCH "<name>([^<]*)</name>" _ "${context}")
    unescape(name "${CMAKE_MATCH_1}")
    string(REPLACE "<message" ";" messages "${context}")
    list(REMOVE_AT messages 0)
    foreach(message IN LISTS messages)
        if(NOT message MATCHES "<source>([^<]*)</source>")
            message(FATAL_ERROR "${TS}: a message without its source in context ${name}")
        endif()
        unescape(source "${CMAKE_MATCH_1}")
        # Unfinished and vanished translations are left out, as lrelease leaves them.
        if(message MATCHES "<translation>([^<]+)</translation>")
            unescape(translation "${CMAKE_MATCH_1}")
            string(APPEND rows "    {R\"vtr(${name})vtr\", R\"vtr(${source})vtr\", R\"vtr(${translation})vtr\"},\n")
        endif()
    endforeach()
endforeach()

file(WRITE "${OUT}.new" "// Made by cmake/ts_table.cmake from ${TS_NAME}; do not edit.
#include \"lang/translation_rows.h\"

#include <iterator>

namespace vantor {

namespace {
const TranslationRow rows[] = {
${rows}    {nullptr, nullptr, nullptr},
};
} // namespace

std::span<const TranslationRow> ${FUNCTION}()
{
    return {rows, std::size(rows) - 1};
}

} // namespace vantor
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
