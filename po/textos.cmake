# The catalogues po/*.po compiled into textos_tabla.cpp (scripts/po2cpp.py),
# for the desktop build and the web build alike. Sets KORVEL_TEXTOS_TABLA.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
get_filename_component(_korvel_raiz ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(GLOB KORVEL_CATALOGOS CONFIGURE_DEPENDS ${_korvel_raiz}/po/*.po)
set(KORVEL_TEXTOS_TABLA ${CMAKE_BINARY_DIR}/textos_tabla.cpp)
add_custom_command(OUTPUT ${KORVEL_TEXTOS_TABLA}
  COMMAND ${Python3_EXECUTABLE} ${_korvel_raiz}/scripts/po2cpp.py ${KORVEL_TEXTOS_TABLA} ${KORVEL_CATALOGOS}
  DEPENDS ${_korvel_raiz}/scripts/po2cpp.py ${KORVEL_CATALOGOS}
  COMMENT "Compiling the translations of po/")
