# Writes DIST/sw.js from TEMPLATE: the list of every file in DIST (and the
# page's own address, ./), and a cache name from a hash of their content.
#   cmake -DDIST=... -DTEMPLATE=... -P offline_worker.cmake
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE ${DIST} ${DIST}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(VORP_FILES "'./'")
set(sums "")
foreach(name IN LISTS names)
  file(SHA256 ${DIST}/${name} sum)
  string(APPEND sums "${name} ${sum}\n")
  string(APPEND VORP_FILES ", '${name}'")
endforeach()
string(SHA256 VORP_CONTENT_HASH "${sums}")
string(SUBSTRING ${VORP_CONTENT_HASH} 0 16 VORP_CONTENT_HASH)
configure_file(${TEMPLATE} ${DIST}/sw.js @ONLY)
