talvik_test(page_tests
  SOURCES reader/catalogue_test.cpp reader/pages_test.cpp reader/art_test.cpp
  LIBS talvik_reader
)
