# The minisign public key that update packages must be signed with: the base64 text of the public key
# file, given by the release build (-DVANTREL_UPDATE_PUBLIC_KEY=...). A test build without one makes a
# key pair of its own in the build tree, whose secret half the tests sign their packages with. A build
# with no key refuses every update it downloads.
set(VANTREL_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 of the minisign public key file that signs updates")
set(VANTREL_TEST_UPDATE_KEY_DIR ${CMAKE_BINARY_DIR}/test-update-key)
set(VANTREL_BUILD_UPDATE_KEY "${VANTREL_UPDATE_PUBLIC_KEY}")
if(VANTREL_BUILD_UPDATE_KEY STREQUAL "" AND VANTREL_TESTS)
  find_program(NPX npx REQUIRED)
  execute_process(
    COMMAND ${NPX} tsx tools/update-test-key.ts ${VANTREL_TEST_UPDATE_KEY_DIR}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "the test update key was not made")
  endif()
  file(READ ${VANTREL_TEST_UPDATE_KEY_DIR}/public.setting VANTREL_BUILD_UPDATE_KEY)
endif()
