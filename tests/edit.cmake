# The editor's tests run its window loop headless, so they link the editor.
if(TARGET test_edit)
  target_link_libraries(test_edit PRIVATE vorp_editor)
endif()
