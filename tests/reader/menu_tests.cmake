talvik_test(menu_tree_tests
  SOURCES reader/menu_tree_test.cpp reader/driver_test.cpp
  LIBS talvik_reader
)
