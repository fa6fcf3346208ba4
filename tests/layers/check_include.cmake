# Preprocesses a one-line file that includes HEADER with a layer's include directories, as the
# layer's own sources are compiled, and checks the outcome: EXPECT "found" (the layer may include
# it) or "missing" (the build refuses it: the header is not on the layer's paths).
#   cmake -DCOMPILER=... -DINCLUDES=a|b -DDEFINES=x|y -DLAYER=canvas -DHEADER=editor/x.h
#         -DEXPECT=missing -DWORK_DIR=... -P check_include.cmake
foreach(variable COMPILER LAYER HEADER EXPECT WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "check_include.cmake: ${variable} is not set")
    endif()
endforeach()

# Appends each item of the |-separated `items` to `arguments`, after `flag`.
function(append_flags flag items)
    string(REPLACE "|" ";" items "${items}")
    foreach(item IN LISTS items)
        if(item)
            list(APPEND arguments ${flag}${item})
        endif()
    endforeach()
    set(arguments ${arguments} PARENT_SCOPE)
endfunction()

set(arguments -std=c++20 -fPIC)
append_flags(-I "${INCLUDES}")
append_flags(-D "${DEFINES}")

# Outside every source folder, so that the quoted include is looked up on the paths alone.
string(MAKE_C_IDENTIFIER "${LAYER}_${HEADER}" name)
file(MAKE_DIRECTORY ${WORK_DIR})
set(probe ${WORK_DIR}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} ${arguments} -E ${probe} -o ${WORK_DIR}/${name}.i
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)

string(REGEX REPLACE "([.+*?^$()])" "\\\\\\1" header_pattern "${HEADER}")
if(EXPECT STREQUAL "found")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${LAYER} should be able to include \"${HEADER}\":\n${errors}")
    endif()
    message(STATUS "${LAYER} includes \"${HEADER}\"")
elseif(EXPECT STREQUAL "missing")
    if(result EQUAL 0)
        message(FATAL_ERROR "${LAYER} must not include \"${HEADER}\", and it compiles")
    endif()
    # Refused for the right reason: the header is not found, not some other error.
    if(NOT errors MATCHES "${header_pattern}[^\n]*(No such file|not found)")
        message(FATAL_ERROR "The probe of ${LAYER} failed for another reason:\n${errors}")
    endif()
    message(STATUS "${LAYER} cannot include \"${HEADER}\"")
else()
    message(FATAL_ERROR "check_include.cmake: EXPECT is found or missing, not ${EXPECT}")
endif()
