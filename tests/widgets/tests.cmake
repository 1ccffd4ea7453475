talvik_test(widgets_tests
  SOURCES widgets/box_test.cpp widgets/desktop_test.cpp widgets/enter_prompt_test.cpp
          widgets/menu_test.cpp
  LIBS talvik_widgets
)
