# Run by CPack on its staging tree before the Debian package is made: the program moves from
# usr/bin to usr/games, as Debian keeps games (it finds its install folder as ../share/cupidore
# from either), and loses the compiler's .comment section, which nothing reads.
file(GLOB_RECURSE _cupidore_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/bin/cupidore"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/cupidore")
foreach(_program ${_cupidore_programs})
  get_filename_component(_bin ${_program} DIRECTORY)
  get_filename_component(_usr ${_bin} DIRECTORY)
  file(MAKE_DIRECTORY ${_usr}/games)
  file(RENAME ${_program} ${_usr}/games/cupidore)
  execute_process(COMMAND objcopy --remove-section=.comment ${_usr}/games/cupidore)
  file(GLOB _left ${_bin}/*)
  if(NOT _left)
    file(REMOVE_RECURSE ${_bin})
  endif()
endforeach()
