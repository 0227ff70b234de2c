include(${CMAKE_SOURCE_DIR}/po/textos.cmake)
target_sources(korvel_platform PRIVATE ${KORVEL_TEXTOS_TABLA})

# Debian's gettext tools check the catalogues' syntax and headers as the
# translators' own tools would see them.
find_program(KORVEL_MSGFMT msgfmt)
if(KORVEL_MSGFMT)
  foreach(catalogo ${KORVEL_CATALOGOS})
    get_filename_component(codigo ${catalogo} NAME_WE)
    add_test(NAME po_msgfmt_check_${codigo} COMMAND ${KORVEL_MSGFMT} --check --output-file=/dev/null ${catalogo})
  endforeach()
endif()
