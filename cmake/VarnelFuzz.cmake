# Fuzz targets. With VARNEL_FUZZ (the `fuzz` preset, clang) a target links libFuzzer and is run
# by hand; otherwise it links a small driver that feeds it every file of its committed corpus
# once, registered as an ordinary test so that every build exercises it.
option(VARNEL_FUZZ "Link fuzz targets against libFuzzer (needs clang)" OFF)
# scripts/fuzz.sh reads which targets there are, and their corpus folders, from this list.
set(VARNEL_FUZZ_TARGETS_FILE ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
if(VARNEL_FUZZ)
  file(WRITE ${VARNEL_FUZZ_TARGETS_FILE} "")
endif()

# varnel_add_fuzz_target(<name> <source> <corpus folder> <libraries...>)
function(varnel_add_fuzz_target name source corpus)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  if(VARNEL_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    file(APPEND ${VARNEL_FUZZ_TARGETS_FILE} "${name} ${corpus}\n")
  else()
    if(NOT TARGET varnel_fuzz_corpus_driver)
      add_library(varnel_fuzz_corpus_driver STATIC ${PROJECT_SOURCE_DIR}/tests/support/fuzz_corpus_driver.cpp)
    endif()
    target_link_libraries(${name} PRIVATE varnel_fuzz_corpus_driver)
    add_test(NAME ${name} COMMAND ${name} ${corpus})
  endif()
endfunction()
