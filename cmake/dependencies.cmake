# Third-party libraries as this system provides them, under one set of names:
#   ext::curl_headers ext::curl_runtime ext::curl ext::brotlidec ext::brotlienc ext::sodium ext::httplib
#   nlohmann_json::nlohmann_json simdjson::simdjson GTest::gtest GTest::gtest_main
# and KESTROVA_SYSTEM (linux or windows): the folder of each facility's own side.
if(WIN32)
  set(KESTROVA_SYSTEM windows)
  # Cross-built from Debian's sources by scripts/windows-deps.sh.
  set(prefix ${KESTROVA_WINDOWS_PREFIX})
  if(NOT EXISTS ${prefix}/.stamp)
    message(FATAL_ERROR "No cross-built libraries in ${prefix}: run scripts/windows-deps.sh first")
  endif()
  # Each archive an imported library that names what it needs after it, so the
  # linker line keeps that order whichever target brings an archive in first.
  function(kestrova_static_library name)
    cmake_parse_arguments(arg "" "" "FILES;DEPENDS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(needs ${arg_DEPENDS})
    list(REVERSE arg_FILES)
    foreach(file IN LISTS arg_FILES)
      string(MAKE_C_IDENTIFIER "${name}_${file}" archive)
      add_library(${archive} STATIC IMPORTED GLOBAL)
      set_target_properties(${archive} PROPERTIES IMPORTED_LOCATION ${prefix}/lib/${file}
                                                  INTERFACE_LINK_LIBRARIES "${needs}")
      set(needs ${archive})
    endforeach()
    target_link_libraries(${name} INTERFACE ${needs})
    target_include_directories(${name} SYSTEM INTERFACE ${prefix}/include)
  endfunction()
  kestrova_static_library(ext::curl_headers)
  target_compile_definitions(ext::curl_headers INTERFACE CURL_STATICLIB)
  kestrova_static_library(ext::brotlidec FILES libbrotlidec.a libbrotlicommon.a)
  kestrova_static_library(ext::brotlienc FILES libbrotlienc.a libbrotlicommon.a)
  kestrova_static_library(ext::curl FILES libcurl.a libz.a DEPENDS ext::curl_headers ext::brotlidec ws2_32 crypt32
                          secur32 bcrypt advapi32)
  # Linked in.
  add_library(ext::curl_runtime ALIAS ext::curl)
  kestrova_static_library(ext::sodium FILES libsodium.a)
  target_compile_definitions(ext::sodium INTERFACE SODIUM_STATIC)
  kestrova_static_library(ext::httplib DEPENDS ws2_32)
  kestrova_static_library(nlohmann_json::nlohmann_json)
  kestrova_static_library(GTest::gtest FILES libgtest.a)
  kestrova_static_library(GTest::gtest_main FILES libgtest_main.a DEPENDS GTest::gtest)
  kestrova_static_library(GTest::gmock FILES libgmock.a DEPENDS GTest::gtest)
  # simdjson's single-file form, compiled here.
  add_library(kestrova_simdjson STATIC ${prefix}/src/simdjson.cpp)
  target_include_directories(kestrova_simdjson SYSTEM PUBLIC ${prefix}/src)
  add_library(simdjson::simdjson ALIAS kestrova_simdjson)
  set(KESTROVA_SYSTEM_LIBRARIES bcrypt shell32 ole32 advapi32 user32)

  # The WebView2 SDK, restored (never committed) by scripts/webview2-sdk.sh;
  # configuring restores it when the folder lacks it. Its loader is the DLL
  # beside the executable: the static loader, built by MSVC, defines the SDK's
  # interface ids a second time for mingw-w64's linker.
  file(READ ${CMAKE_SOURCE_DIR}/cmake/webview2/webview2-sdk.csproj webview2_project)
  string(REGEX MATCH "Include=\"Microsoft.Web.WebView2\" Version=\"\\[([^]]+)\\]\"" webview2_match
         "${webview2_project}")
  set(webview2_sdk ${prefix}/webview2/microsoft.web.webview2/${CMAKE_MATCH_1}/build/native)
  if(NOT EXISTS ${webview2_sdk}/include/WebView2.h)
    execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/webview2-sdk.sh ${prefix}/webview2
                    RESULT_VARIABLE webview2_status)
    if(NOT webview2_status EQUAL 0 OR NOT EXISTS ${webview2_sdk}/include/WebView2.h)
      message(FATAL_ERROR "The WebView2 SDK could not be restored into ${prefix}/webview2")
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/webview2/webview2-sdk.csproj)
  add_library(ext::webview2 INTERFACE IMPORTED GLOBAL)
  target_include_directories(ext::webview2 SYSTEM INTERFACE ${webview2_sdk}/include
                             ${CMAKE_SOURCE_DIR}/cmake/webview2/compat)
  target_link_libraries(ext::webview2 INTERFACE ${webview2_sdk}/x64/WebView2Loader.dll.lib ole32 oleaut32 user32)
  # The SDK header's MSVC pragmas mean nothing to GCC.
  target_compile_options(ext::webview2 INTERFACE -Wno-unknown-pragmas)
  set(KESTROVA_WEBVIEW2_LOADER ${webview2_sdk}/x64/WebView2Loader.dll CACHE INTERNAL "")
  unset(prefix)
else()
  set(KESTROVA_SYSTEM linux)
  find_package(nlohmann_json 3 REQUIRED)
  # Only the manifest's fast reading uses it; nlohmann stays for every other document.
  find_package(simdjson REQUIRED)
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
  pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET GLOBAL libcrypto)
  pkg_check_modules(BROTLIDEC REQUIRED IMPORTED_TARGET GLOBAL libbrotlidec)
  pkg_check_modules(BROTLIENC REQUIRED IMPORTED_TARGET GLOBAL libbrotlienc)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
  # libcurl is opened at first use: only its headers are needed to build.
  add_library(ext::curl_headers INTERFACE IMPORTED GLOBAL)
  target_include_directories(ext::curl_headers INTERFACE ${CURL_INCLUDE_DIRS})
  # Opened at first use: only the loader is linked.
  add_library(ext::curl_runtime INTERFACE IMPORTED GLOBAL)
  target_link_libraries(ext::curl_runtime INTERFACE ${CMAKE_DL_LIBS})
  add_library(ext::curl ALIAS PkgConfig::CURL)
  add_library(ext::brotlidec ALIAS PkgConfig::BROTLIDEC)
  add_library(ext::brotlienc ALIAS PkgConfig::BROTLIENC)
  add_library(ext::sodium ALIAS PkgConfig::SODIUM)
  if(KESTROVA_TESTS OR KESTROVA_BENCH)
    # Debian builds cpp-httplib as a shared library.
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
    add_library(ext::httplib ALIAS PkgConfig::HTTPLIB)
  endif()
  set(KESTROVA_SYSTEM_LIBRARIES PkgConfig::CRYPTO)
endif()
