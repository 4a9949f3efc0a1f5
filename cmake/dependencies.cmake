# Third-party libraries, all from Debian packages installed by scripts/install-deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
# libyaml: the fast event parser behind scene loading.
pkg_check_modules(LIBYAML REQUIRED IMPORTED_TARGET yaml-0.1)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp REQUIRED)
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)

add_library(strandfall_backends INTERFACE)
add_library(strandfall::backends ALIAS strandfall_backends)
target_include_directories(strandfall_backends SYSTEM INTERFACE ${RECAST_INCLUDE_DIR} ${GLM_INCLUDE_DIR}
                           ${STB_INCLUDE_DIR})
# Bullet's default (pkg-config) libraries are single precision, like the game's numbers; its
# headers must not be told otherwise (Debian also ships -float64 variants, which we do not use).
target_link_libraries(strandfall_backends INTERFACE PkgConfig::BULLET ${DETOUR_CROWD_LIB} ${DETOUR_LIB}
                      ${RECAST_LIB} PkgConfig::LIBYAML PkgConfig::SQLITE PkgConfig::OPENAL PkgConfig::SNDFILE
                      Threads::Threads)

if(STRANDFALL_DESKTOP)
  find_package(SDL2 REQUIRED)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  add_library(strandfall_desktop_backends INTERFACE)
  add_library(strandfall::desktop_backends ALIAS strandfall_desktop_backends)
  target_link_libraries(strandfall_desktop_backends INTERFACE strandfall::backends SDL2::SDL2 PkgConfig::EPOXY
                        PkgConfig::IMGUI)
endif()
