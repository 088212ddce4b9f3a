# Dependencies of a cross build (Windows from Debian): what find_package finds for the host is
# of no use to the target, so the pieces are made from Debian's sources and headers here.

# GoogleTest, built for the target from Debian's sources (package googletest).
set(KV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
if(KV_BUILD_TESTS)
  if(NOT EXISTS ${KV_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${KV_GOOGLETEST_SOURCE} (apt-get install googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(target gtest gtest_main)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "" ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
  # Each test program lists its tests when ctest runs (through Wine), not while building.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

# nlohmann/json is header-only: its headers are copied for the target (the host's include
# directory must not be searched by the cross compiler) and found through a small package file.
set(kv_json_root ${CMAKE_BINARY_DIR}/cross/nlohmann_json)
if(EXISTS /usr/include/nlohmann/json.hpp AND NOT EXISTS ${kv_json_root}/include/nlohmann/json.hpp)
  file(COPY /usr/include/nlohmann DESTINATION ${kv_json_root}/include)
endif()
file(WRITE ${kv_json_root}/nlohmann_jsonConfig.cmake [=[
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_LIST_DIR}/include)
endif()
set(nlohmann_json_VERSION 3)
]=])
file(WRITE ${kv_json_root}/nlohmann_jsonConfigVersion.cmake [=[
set(PACKAGE_VERSION 3)
set(PACKAGE_VERSION_COMPATIBLE TRUE)
]=])
set(nlohmann_json_DIR ${kv_json_root} CACHE PATH "" FORCE)
