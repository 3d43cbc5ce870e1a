# cmake -DINSTALLED=FILE -P cmake/uninstall.cmake
# Removes the files listed in FILE (the manifest `make install` kept of
# what it wrote), then the game's own folders where that leaves them empty.
# Shared folders (games/, share/applications/, the icon theme) stay, and so
# does anything in them that another package put there.
if(NOT INSTALLED OR NOT EXISTS "${INSTALLED}")
  message(FATAL_ERROR "Nothing to uninstall: ${INSTALLED} is missing (make install writes it)")
endif()
file(STRINGS "${INSTALLED}" files)
set(removed 0)
set(folders)
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    file(REMOVE "${f}")
    math(EXPR removed "${removed} + 1")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  # Folders named after the game: share/games/vorp/data, share/doc/vorp.
  while(dir MATCHES "/vorp(/|$)")
    list(APPEND folders "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first, so a parent is looked at after its children.
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  file(GLOB left "${dir}/*" "${dir}/.*")
  if(IS_DIRECTORY "${dir}" AND NOT left)
    file(REMOVE_RECURSE "${dir}")
  endif()
endforeach()
file(REMOVE "${INSTALLED}")
message(STATUS "Removed ${removed} installed files")
