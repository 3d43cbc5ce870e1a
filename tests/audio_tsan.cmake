# The music stress test again, with the audio code and the test built under
# ThreadSanitizer and module loads/unloads counted through linker wrapping.
add_executable(test_audio_tsan
  ${CMAKE_SOURCE_DIR}/tests/audio/music_stress_test.cpp
  ${CMAKE_SOURCE_DIR}/src/audio/music.cpp
  ${CMAKE_SOURCE_DIR}/src/audio/sound.cpp
  ${CMAKE_SOURCE_DIR}/src/audio/sound_library_native.cpp
  ${CMAKE_SOURCE_DIR}/src/audio/audio_checks.cpp
  ${CMAKE_SOURCE_DIR}/src/data/archive.cpp
  ${CMAKE_SOURCE_DIR}/src/data/archive_writer.cpp
  ${CMAKE_SOURCE_DIR}/src/data/file_read.cpp)
target_include_directories(test_audio_tsan PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
target_compile_options(test_audio_tsan PRIVATE ${VORP_WARNINGS} -fsanitize=thread -O1 -g)
target_compile_definitions(test_audio_tsan PRIVATE VORP_COUNT_UNLOADS)
target_link_options(test_audio_tsan PRIVATE -fsanitize=thread
  -Wl,--wrap=ModPlug_Load -Wl,--wrap=ModPlug_Unload)
target_link_libraries(test_audio_tsan PRIVATE
  PkgConfig::SDL PkgConfig::SDLMIXER PkgConfig::MODPLUG PkgConfig::ZLIB PkgConfig::ALSA
  PkgConfig::GTEST_MAIN PkgConfig::GTEST)
add_test(NAME audio_tsan COMMAND test_audio_tsan)
set_tests_properties(audio_tsan PROPERTIES
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1"
  TIMEOUT 120)
