# Writes the service worker for the site: cmake -DSITE=dir -DTEMPLATE=sw.js.in -DOUT=sw.js
# -DFILES="a;b" -P ServiceWorker.cmake. Its version is a hash of the site's files, so every
# build that changes one of them is a new worker.
set(hashes "")
set(names "")
foreach(f IN LISTS FILES)
  file(SHA256 ${SITE}/${f} h)
  string(APPEND hashes "${f}:${h}\n")
  list(APPEND names "'${f}'")
endforeach()
string(SHA256 SITE_VERSION "${hashes}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
list(JOIN names ", " SITE_FILES)
configure_file(${TEMPLATE} ${OUT} @ONLY)
