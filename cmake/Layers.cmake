# Helpers shared by the layer and test folders.

# gr_add_test(NAME name SOURCES ... LIBRARIES ... [GUI])
# One GoogleTest executable whose cases CTest lists one by one. Qt tests run on
# the offscreen platform with the project's own font configuration, so text
# metrics are the same on every machine.
function(gr_add_test)
  cmake_parse_arguments(T "GUI;QT" "NAME" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBRARIES} GTest::gmock)
  if(T_GUI OR T_QT)
    target_link_libraries(${T_NAME} PRIVATE gr_test_main_qt)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set(env "")
  if(T_GUI OR T_QT)
    list(APPEND env
      "QT_QPA_PLATFORM=offscreen"
      "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/support/fonts.conf"
      "GR_SCHEMA_DIR=${PROJECT_SOURCE_DIR}/host/schema")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
