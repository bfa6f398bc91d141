# The libraries of the browser build, under the target names the desktop's find_package calls
# give, so the engine, game and content link the same way in both builds.
#
# - Header-only libraries (glm, nlohmann json, stb, tinygltf) are Debian's headers, reached through
#   a folder of links to just those (never /usr/include itself: its C library is glibc's).
# - Bullet and SQLite are compiled from Debian's source packages (scripts/web-sources.sh), Bullet
#   through its three unity files in single precision, as Debian's library is built.
# - stb and tinygltf's implementations, which the desktop takes from Debian's compiled libraries,
#   are compiled once here (engine/platform/web/StbImplementations.c, content/assets/web/...).

set(SWERVE_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build/web-sources" CACHE PATH
    "Bullet and SQLite sources for the browser build (scripts/web-sources.sh)")
if(NOT EXISTS "${SWERVE_WEB_SOURCES}/bullet3/src/btBulletDynamicsAll.cpp" OR
   NOT EXISTS "${SWERVE_WEB_SOURCES}/sqlite/sqlite3.c")
  message(FATAL_ERROR "The browser build needs Debian's Bullet and SQLite sources in ${SWERVE_WEB_SOURCES}: "
                      "run scripts/web-sources.sh (make web does)")
endif()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(entry glm nlohmann stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "/usr/include/${entry} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${host_headers}/${entry}" SYMBOLIC)
endforeach()

add_library(swerve_host_headers INTERFACE)
target_include_directories(swerve_host_headers SYSTEM INTERFACE "${host_headers}" "${host_headers}/stb")

add_library(glm::glm ALIAS swerve_host_headers)
add_library(nlohmann_json::nlohmann_json ALIAS swerve_host_headers)

# SQLite: one thread, no extensions to load; the store's journal mode is chosen at open.
add_library(swerve_sqlite STATIC "${SWERVE_WEB_SOURCES}/sqlite/sqlite3.c")
target_include_directories(swerve_sqlite SYSTEM PUBLIC "${SWERVE_WEB_SOURCES}/sqlite")
target_compile_definitions(swerve_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_OMIT_DEPRECATED SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
target_compile_options(swerve_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS swerve_sqlite)

# Bullet: its own warnings are not ours to fix.
set(bullet_src "${SWERVE_WEB_SOURCES}/bullet3/src")
add_library(swerve_bullet STATIC "${bullet_src}/btLinearMathAll.cpp" "${bullet_src}/btBulletCollisionAll.cpp"
                                 "${bullet_src}/btBulletDynamicsAll.cpp")
target_include_directories(swerve_bullet SYSTEM PUBLIC "${bullet_src}")
target_compile_options(swerve_bullet PRIVATE -w)
set(BULLET_LIBRARIES swerve_bullet)
set(BULLET_INCLUDE_DIRS "${bullet_src}")

# emcc's JavaScript optimiser (links at -O1 and above) needs Debian's acorn, which a Node.js
# from elsewhere does not look for: every link is run with NODE_PATH pointing at it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
