# A copy of the sample game beside it configures as a game of its own (no target named twice).
# The two game trees are configured in a small project of their own, with stand-ins for the tools
# and the shell's library functions that their build uses.
# cmake -DTOP=... -DWORK=... -P check_copy.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(COPY "${TOP}/demo/cardgame/" DESTINATION "${WORK}/src/mygame")
file(WRITE "${WORK}/src/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.16)
project(copies NONE)
foreach(tool scriptcrypt publishupdate)
  add_executable(\${tool} IMPORTED)
  set_target_properties(\${tool} PROPERTIES IMPORTED_LOCATION /bin/true)
endforeach()
function(update_trust_settings name)
  add_library(\${name} INTERFACE)
endfunction()
function(shell_library name)
  add_library(\${name} INTERFACE)
endfunction()
add_subdirectory(\"${TOP}/demo/cardgame\" cardgame)
add_subdirectory(mygame)
if(NOT TARGET demo_cardgame OR NOT TARGET demo_mygame)
  message(FATAL_ERROR \"the games' targets are not demo_cardgame and demo_mygame\")
endif()
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a copy of demo/cardgame does not configure:\n${output}")
endif()
