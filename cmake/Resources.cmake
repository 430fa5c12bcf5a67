# Resource scripts (.rc) compiled by MinGW's windres into a target.
#
#   corvane_add_resources(<target> <file.rc> [DEPENDS <files...>])
#
# Files the script names (bitmaps, icons, raw data) are looked for beside the
# script and in the current build folder, where generated pictures go; list the
# generated ones under DEPENDS so they are made first and a change rebuilds the
# resources. windres has no TOOLBAR statement: write toolbars as raw data of type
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
  if(R_DEPENDS)
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${R_DEPENDS})
  endif()
endfunction()
