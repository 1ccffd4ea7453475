# The folders under src/console/ of the presentations the program's table chooses from
# (presentations.cpp beside this file): a new presentation adds its folder here and its row there.
# Each folder's library adds itself to the program (the global property TALVIK_PRESENTATIONS).
set(TALVIK_PRESENTATION_FOLDERS terminal window)
