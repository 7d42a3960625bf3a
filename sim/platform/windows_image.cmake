# Makes the Windows stand-in's linker script from the toolchain's default: the host range's
# section (.hostrng, from platform_windows.cpp) first at 0x401000, the program's own code after it.
execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE default_script
                RESULT_VARIABLE status)
string(FIND "${default_script}" "==================================================" first)
string(FIND "${default_script}" "==================================================" last REVERSE)
if(NOT status EQUAL 0 OR first EQUAL -1 OR last EQUAL first)
  message(FATAL_ERROR "cannot read the default linker script from ${CMAKE_LINKER} --verbose")
endif()
math(EXPR begin "${first} + 50")
math(EXPR length "${last} - ${begin}")
string(SUBSTRING "${default_script}" ${begin} ${length} script)

# 0x620000 = 0x1000 of headers + the 0x61F000 bytes of .hostrng: .text starts at the range's end.
set(text_pattern "\\.text[ \t]+__image_base__ \\+ \\([^\n]*\\) :")
string(REGEX MATCH "${text_pattern}" found "${script}")
if(NOT found)
  message(FATAL_ERROR "the default linker script has no .text line to place after the host range")
endif()
string(REGEX REPLACE "${text_pattern}"
       ".hostrng __image_base__ + 0x1000 :\n  {\n    KEEP (*(.hostrng))\n  }\n  .text __image_base__ + 0x620000 :"
       script "${script}")
set(PQ_WINDOWS_LINKER_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/windows.ld)
file(WRITE ${PQ_WINDOWS_LINKER_SCRIPT} "${script}")
