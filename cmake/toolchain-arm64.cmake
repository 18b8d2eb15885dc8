# Cross build for 64-bit ARM Linux (the phone's processor) with Debian's cross compiler, against a
# sysroot of Debian's arm64 packages that tools/cross-arm64 lays out; its programs run under
# qemu-user. Use: cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm64.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

if(NOT GAME_ARM64_SYSROOT)
  if(DEFINED ENV{GAME_ARM64_SYSROOT})
    set(GAME_ARM64_SYSROOT "$ENV{GAME_ARM64_SYSROOT}")
  else()
    set(GAME_ARM64_SYSROOT /opt/game-arm64-sysroot)
  endif()
endif()
if(NOT EXISTS "${GAME_ARM64_SYSROOT}/usr/include/aarch64-linux-gnu")
  message(FATAL_ERROR "no arm64 sysroot at ${GAME_ARM64_SYSROOT}: tools/cross-arm64 lays it out")
endif()
# try_compile projects read this file again without the cache: pass the sysroot on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GAME_ARM64_SYSROOT)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_SYSROOT "${GAME_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${GAME_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${GAME_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${GAME_ARM64_SYSROOT}/usr/share/pkgconfig")
unset(ENV{PKG_CONFIG_PATH})

# The JVM the test programs embed is the sysroot's arm64 one; the JNI headers are the same on every
# processor, so the host's JDK provides them (and javac, which builds the jars).
set(_game_arm64_jvm "${GAME_ARM64_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64")
set(_game_host_jdk_include /usr/lib/jvm/default-java/include)
set(JAVA_INCLUDE_PATH "${_game_host_jdk_include}" CACHE PATH "")
set(JAVA_INCLUDE_PATH2 "${_game_host_jdk_include}/linux" CACHE PATH "")
set(JAVA_AWT_INCLUDE_PATH "${_game_host_jdk_include}" CACHE PATH "")
set(JAVA_JVM_LIBRARY "${_game_arm64_jvm}/lib/server/libjvm.so" CACHE FILEPATH "")
# Nothing links the AWT library, but the JNI package insists on finding one; the headless runtime
# has none.
set(JAVA_AWT_LIBRARY "${_game_arm64_jvm}/lib/libawt_headless.so" CACHE FILEPATH "")
# The launcher runs the library in the sysroot's arm64 java.
set(GAME_LAUNCHER_JAVA "${_game_arm64_jvm}/bin/java")

# ctest (and the test discovery) run the arm64 programs under qemu-user with the sysroot's loader
# and libraries. QEMU_LD_PREFIX passes on to the arm64 programs that a test starts, which the
# kernel hands to qemu through binfmt_misc.
set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_LD_PREFIX=${GAME_ARM64_SYSROOT} qemu-aarch64)
