# Layers: each layer is an object library made of whole source folders. A layer names the layers it
# stands on; its files may include from its own folders and from those layers' folders (and theirs,
# downward), and from nothing above, and it uses each layer it names. The build checks every include
# of every file of a layer each time one of them changes, and fails naming the file, the line and
# the include, or the layer named and not used.

set(LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckLayerIncludes.cmake)

# layer(NAME FOLDERS folder... [BELOW layer...] [LINK target...])
#   FOLDERS: source folders relative to the top of the tree ("engine/base").
#   BELOW:   the layers this one stands on.
#   LINK:    outside libraries its code uses (their usage requirements pass on upward).
function(layer name)
  cmake_parse_arguments(LAYER "" "" "FOLDERS;BELOW;LINK" ${ARGN})
  set(sources "")
  set(checked "")
  foreach(folder IN LISTS LAYER_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB folder_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp
         ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${folder_sources})
    list(APPEND checked ${folder_files})
  endforeach()

  # What the layer may include: its own folders and everything its layers may include.
  set(reach ${LAYER_FOLDERS})
  set(below_folders "")
  foreach(below IN LISTS LAYER_BELOW)
    get_property(below_reach GLOBAL PROPERTY LAYER_REACH_${below})
    if(NOT below_reach)
      message(FATAL_ERROR "layer ${name}: the layer ${below} must be declared before it")
    endif()
    list(APPEND reach ${below_reach})
    get_property(own GLOBAL PROPERTY LAYER_FOLDERS_${below})
    string(REPLACE ";" "," own "${own}")
    list(APPEND below_folders "${below}=${own}")
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY LAYER_REACH_${name} ${reach})
  set_property(GLOBAL PROPERTY LAYER_FOLDERS_${name} ${LAYER_FOLDERS})
  # Every layer and what it stands on, for the test that holds docs/architecture.md to them.
  string(REPLACE ";" "," below_names "${LAYER_BELOW}")
  string(REPLACE ";" "," folder_names "${LAYER_FOLDERS}")
  set_property(GLOBAL APPEND PROPERTY LAYER_DECLARATIONS "${name}:${below_names}:${folder_names}")

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked)
  string(REPLACE ";" "|" reach_arg "${reach}")
  string(REPLACE ";" "|" checked_arg "${checked}")
  string(REPLACE ";" "|" below_arg "${below_folders}")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${name} "-DREACH=${reach_arg}" "-DFILES=${checked_arg}"
            "-DBELOW=${below_arg}"
            -DTOP=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${LAYER_CHECK_SCRIPT}
    DEPENDS ${checked} ${LAYER_CHECK_SCRIPT}
    COMMENT "Checking the includes of layer ${name}"
    VERBATIM)

  add_library(${name} OBJECT ${sources} ${stamp})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${LAYER_BELOW} ${LAYER_LINK})
endfunction()
