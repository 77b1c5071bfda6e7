# The synthetic game image, its object graph and the child process that hosts it: shared by the tests,
# the benchmarks and the end-to-end tests.
if(NOT TARGET vantrel_memory_fixture)
  add_library(vantrel_memory_fixture STATIC
    ${CMAKE_SOURCE_DIR}/tests/cpp/memory/support/fake_game.cpp
    ${CMAKE_SOURCE_DIR}/tests/cpp/memory/support/game_world.cpp
    ${CMAKE_SOURCE_DIR}/tests/cpp/memory/support/image_host.cpp
  )
  target_include_directories(vantrel_memory_fixture PUBLIC ${CMAKE_SOURCE_DIR}/tests/cpp/memory)
  target_link_libraries(vantrel_memory_fixture PUBLIC vantrel_memory)
endif()
