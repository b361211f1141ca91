# Browser tests of the web preview (`ovp preview`): Playwright (npm playwright-core, pinned in
# tests/tools/ovp/preview/browser/package-lock.json) drives Debian's chromium. The npm packages are installed with
# `npm ci` into the build folder by a setup test, so the source tree stays clean. Missing tools
# make the test fail with the reason, never pass silently.
#
# A new test is a script NAME.test.cjs here (most start with harness.cjs) and one line below:
#   ovp_browser_test(NAME)
find_program(OVP_NODE node)
find_program(OVP_NPM npm)
set(ovp_browser_source ${CMAKE_CURRENT_SOURCE_DIR}/tools/ovp/preview/browser)
set(ovp_browser_dir ${CMAKE_CURRENT_BINARY_DIR}/browser)
foreach(file package.json package-lock.json harness.cjs)
  configure_file(${ovp_browser_source}/${file} ${ovp_browser_dir}/${file} COPYONLY)
endforeach()

if(OVP_NODE AND OVP_NPM)
  add_test(NAME browser.npm_ci
           COMMAND ${OVP_NPM} ci --no-audit --no-fund --prefer-offline --ignore-scripts
           WORKING_DIRECTORY ${ovp_browser_dir})
  set_tests_properties(browser.npm_ci PROPERTIES FIXTURES_SETUP ovp_browser_modules TIMEOUT 300)
endif()

# browser.NAME runs NAME.test.cjs on the example bundle with the built command.
function(ovp_browser_test name)
  configure_file(${ovp_browser_source}/${name}.test.cjs ${ovp_browser_dir}/${name}.test.cjs COPYONLY)
  if(NOT OVP_NODE OR NOT OVP_NPM)
    add_test(NAME browser.${name}
             COMMAND ${CMAKE_COMMAND} -DMISSING=node/npm -P ${ovp_browser_source}/MissingTools.cmake)
    return()
  endif()
  add_test(NAME browser.${name}
           COMMAND ${OVP_NODE} ${ovp_browser_dir}/${name}.test.cjs --ovp $<TARGET_FILE:ovp>
                   --bundle ${PROJECT_SOURCE_DIR}/examples/ExamplePrefs --out ${ovp_browser_dir}/output
           WORKING_DIRECTORY ${ovp_browser_dir})
  set_tests_properties(browser.${name} PROPERTIES FIXTURES_REQUIRED ovp_browser_modules TIMEOUT 180)
endfunction()

# The preview itself: pages, taps, writes, uploads, live edits, appearance, refused requests.
ovp_browser_test(preview)
# The library's cells: header, developer rows, key bar, callout, swatch, date picker.
ovp_browser_test(cells)
# Developer avatars from a local avatar server, drawn through /api/image and from the cache.
ovp_browser_test(avatars)
# The support rows: version, mail draft, tweak list copy and upload, update alert, respring.
ovp_browser_test(support)
# Peek and pop: the colour page in the card, its quick actions, Open, the changelog folding.
ovp_browser_test(peek)
# Media: picking a picture for an image row, GIF and video rows, the firm press haptic, the image page.
ovp_browser_test(media)
# The backup pages: create prompt, pasteboard import, item page, share sheet, restore, delete.
ovp_browser_test(backups)
# Copy To and the long press, the policy prompt and its clock, custom fonts and Add Font.
ovp_browser_test(copy)
