# Resource scripts (.rc) compiled by MinGW's windres into a target.
#
#   corvane_add_resources(<target> <file.rc> [DEPENDS <files...>])
#
# Files the script names (bitmaps, icons, raw data) are looked for beside the
# script, in the current build folder and in the folders of the DEPENDS files;
# list generated pictures under DEPENDS so they are made first and a change
# rebuilds the resources (a file made by a custom command of another folder also
# needs add_dependencies on that folder's target). windres has no TOOLBAR statement: write toolbars as raw data of type
# 241, e.g.  IDR_MAINFRAME 241 BEGIN 1, 16, 15, 2, ID_FILE_OPEN, 0 END
# (WORDs: version 1, button width, height, count, then the command ids, 0 for a
# separator).
enable_language(RC)

function(corvane_add_resources target rc)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  get_filename_component(rc ${rc} ABSOLUTE)
  get_filename_component(rc_dir ${rc} DIRECTORY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES ${rc_dir} ${CMAKE_CURRENT_BINARY_DIR})
  foreach(file ${R_DEPENDS})
    get_filename_component(file ${file} ABSOLUTE)
    get_filename_component(dir ${file} DIRECTORY)
    set_property(SOURCE ${rc} APPEND PROPERTY INCLUDE_DIRECTORIES ${dir})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${file})
  endforeach()
endfunction()
