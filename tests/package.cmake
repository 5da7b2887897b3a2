# The Debian package: scripts/package builds it (a release build of its own, in
# package-build/), packaging/linux/check-package checks it. The install test, which changes
# the system, stays out of the suite: scripts/package --install-test.
add_test(NAME package.deb
         COMMAND bash -c "\"$1/scripts/package\" \"$2\" >/dev/null && \"$1/packaging/linux/check-package\" \"$2\"/rozurazi_${PROJECT_VERSION}_*.deb"
                 package ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/package)
set_tests_properties(package.deb PROPERTIES
  ENVIRONMENT "ROZURAZI_PACKAGE_BUILD_DIR=${CMAKE_BINARY_DIR}/package-build"
  SKIP_RETURN_CODE 77 TIMEOUT 1200 LABELS package)
