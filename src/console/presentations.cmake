# The presentations of the program, by their folders under src/console/, one a line, in the order
# the program tries them where TALVIK_PRESENTATION names none. A new presentation adds its folder
# here; that folder's CMakeLists.txt makes its library talvik_NAME, and NAME/NAME_row.h holds its
# row (console::NAME::kPresentationRow). The program's table is written from this list
# (src/reader/presentations.cpp.in).
set(TALVIK_PRESENTATION_FOLDERS
  window
  terminal
)
