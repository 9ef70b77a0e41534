# Every library comes from a Debian package (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# libcurl's headers only: the HTTP client opens the library itself at run time.
pkg_check_modules(CURL REQUIRED libcurl)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
# The window, input, fonts and PNG files; cairo draws the procedural artwork.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# Debian builds cpp-httplib as a library; its pkg-config flags carry the definitions (OpenSSL, zlib,
# brotli) that every file including httplib.h must share with it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The development backend's access tokens: random bytes and SHA-256 (libssl-dev).
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
# Card content bundles are ZIP archives (libzip); their checksums are zlib's CRC-32.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(ZLIB REQUIRED)
# The PostgreSQL client library (libpq-dev); version 14 or later for pipeline mode.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq>=14)
# Desktop notifications through the freedesktop notification service on the session bus (libdbus-1-dev).
pkg_check_modules(DBUS REQUIRED IMPORTED_TARGET dbus-1)

# tweeny is header-only and ships no CMake package.
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(tweeny INTERFACE)
target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})
