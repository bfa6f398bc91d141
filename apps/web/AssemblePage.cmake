# Puts the page around the built game (cmake -P, from apps/web/CMakeLists.txt):
#   -DSHELL_DIR=apps/web/shell -DWEB_DIR=build/web
# sw.js is named for this build by a hash of the files it caches, so a new build's worker
# replaces the old cache; every file gets a gzip copy beside it.
foreach(file index.html manifest.webmanifest)
  configure_file("${SHELL_DIR}/${file}" "${WEB_DIR}/${file}" COPYONLY)
endforeach()

set(cached index.html swerve.js swerve.wasm swerve.data manifest.webmanifest
    icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
set(hashes "")
foreach(file IN LISTS cached)
  file(SHA256 "${WEB_DIR}/${file}" hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING "${build_hash}" 0 16 SWERVE_WEB_BUILD_ID)
configure_file("${SHELL_DIR}/sw.js.in" "${WEB_DIR}/sw.js" @ONLY)

foreach(file index.html swerve.js swerve.wasm swerve.data manifest.webmanifest sw.js)
  execute_process(COMMAND gzip -9 -n -k -f "${WEB_DIR}/${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${WEB_DIR}/${file}")
  endif()
endforeach()
