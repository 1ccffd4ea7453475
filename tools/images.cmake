# The pictures and icons kept in the repository, made by the programs in tools/.
#
# The README's pictures, one entry each: NAME|WAIT|KEYS. The picture is doc/pictures/NAME.png,
# taken after the KEYS (separated by spaces) and WAIT more looks for a key (where the screen
# shows the "-=Enter=-" prompt, 6 lets its light run into the word).
set(TALVIK_PICTURES
  "title|6|"
  "main_menu|0|Enter"
  "section_menu|0|Enter 3"
  "entry_page|6|Enter 3 2"
  "credits_page_2|6|Enter 8 1 Enter"
  "art_page|6|Enter 8 2"
)
set(TALVIK_PICTURE_DIR "${PROJECT_SOURCE_DIR}/doc/pictures")

# The icon's sizes, drawn by talvik_make_icon into data/icons/talvik_SIZE.png and installed; the
# browser page takes 192 and 512 for its manifest (web/).
set(TALVIK_ICON_SIZES 48 192 256 512)
# The icon padded for a shape of its own (talvik_make_icon --padded), data/icons/
# talvik_padded_SIZE.png: the page's maskable icon (512) and the one a phone's home screen takes
# (180, apple-touch-icon, written into web/index.html).
set(TALVIK_PADDED_ICON_SIZES 180 512)
set(TALVIK_ICON_DIR "${PROJECT_SOURCE_DIR}/data/icons")

# talvik_picture_parse(ENTRY NAME_VAR ARGS_VAR): the entry's name, and the arguments that
# follow the file name on talvik_picture's command line (the wait, then the keys).
function(talvik_picture_parse entry name_var args_var)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 wait)
  list(GET fields 2 keys)
  separate_arguments(keys UNIX_COMMAND "${keys}")
  set(${name_var} "${name}" PARENT_SCOPE)
  set(${args_var} --wait ${wait} ${keys} PARENT_SCOPE)
endfunction()
