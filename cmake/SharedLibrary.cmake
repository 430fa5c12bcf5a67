# corvane_add_shared_library(<name> <file.def> <sources...>)
#
# A DLL that exports by plain name on both targets. The .def carries the i686
# stdcall sizes (Name@N); x86_64 has no decoration, so a copy without them is
# used there. On i686 ld's own import library would drop the @N sizes that
# callers link against, so it is made again from the .def with dlltool.
function(corvane_add_shared_library name def)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    file(READ ${def} content)
    string(REGEX REPLACE "([A-Za-z]+)@[0-9]+" "\\1" content "${content}")
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(GENERATE OUTPUT ${def} CONTENT "${content}")
  endif()
  add_library(${name} SHARED ${ARGN} ${def})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${name} PRIVATE -Wl,--kill-at)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -D $<TARGET_FILE_NAME:${name}> -l $<TARGET_LINKER_FILE:${name}>
      VERBATIM)
  endif()
endfunction()
