# Browser test of the web preview (`ovp preview`): Playwright (npm playwright-core, pinned in
# tests/tools/ovp/preview/browser/package-lock.json) drives Debian's chromium. The npm packages are installed with
# `npm ci` into the build folder by a setup test, so the source tree stays clean. Missing tools
# make the test fail with the reason, never pass silently.
find_program(OVP_NODE node)
find_program(OVP_NPM npm)
set(ovp_browser_dir ${CMAKE_CURRENT_BINARY_DIR}/browser)
foreach(file package.json package-lock.json preview.test.cjs cells.test.cjs)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tools/ovp/preview/browser/${file} ${ovp_browser_dir}/${file} COPYONLY)
endforeach()

if(NOT OVP_NODE OR NOT OVP_NPM)
  add_test(NAME browser.preview
           COMMAND ${CMAKE_COMMAND} -DMISSING=node/npm -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/ovp/preview/browser/MissingTools.cmake)
  add_test(NAME browser.cells
           COMMAND ${CMAKE_COMMAND} -DMISSING=node/npm -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/ovp/preview/browser/MissingTools.cmake)
else()
  add_test(NAME browser.npm_ci
           COMMAND ${OVP_NPM} ci --no-audit --no-fund --prefer-offline --ignore-scripts
           WORKING_DIRECTORY ${ovp_browser_dir})
  set_tests_properties(browser.npm_ci PROPERTIES FIXTURES_SETUP ovp_browser_modules TIMEOUT 300)
  add_test(NAME browser.preview
           COMMAND ${OVP_NODE} ${ovp_browser_dir}/preview.test.cjs --ovp $<TARGET_FILE:ovp>
                   --bundle ${PROJECT_SOURCE_DIR}/examples/ExamplePrefs --out ${ovp_browser_dir}/output
           WORKING_DIRECTORY ${ovp_browser_dir})
  set_tests_properties(browser.preview PROPERTIES FIXTURES_REQUIRED ovp_browser_modules TIMEOUT 180)
  # The library's cells in the preview: header, developer rows, key bar, callout, swatch, date picker.
  add_test(NAME browser.cells
           COMMAND ${OVP_NODE} ${ovp_browser_dir}/cells.test.cjs --ovp $<TARGET_FILE:ovp>
                   --bundle ${PROJECT_SOURCE_DIR}/examples/ExamplePrefs --out ${ovp_browser_dir}/output
           WORKING_DIRECTORY ${ovp_browser_dir})
  set_tests_properties(browser.cells PROPERTIES FIXTURES_REQUIRED ovp_browser_modules TIMEOUT 180)
endif()
