# `make package`: a Debian package with the two programs in /usr/bin, the desktop entry and
# its icon. An installed program keeps its settings and its database in the user's data
# folder (base/PastaPrograma); the database schema and its base rows are inside the program.
include(GNUInstallDirs)

install(TARGETS orva01 orva01-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/orva01.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/orva01.svg
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
# Debian wants the changelog compressed, without a time stamp in the gzip header.
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/orva01)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orva01)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe ORVA01 <suporte@orva01.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "registro de atendimentos hospitalares e remessa mensal")
set(CPACK_PACKAGE_DESCRIPTION
    "Registra pacientes, internações e atendimentos ambulatoriais e consolidados\n\
de um estabelecimento de saúde e gera a remessa mensal em arquivo de largura\n\
fixa para a secretaria de saúde, validada contra as tabelas oficiais.\n\
Banco Firebird embutido.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; what is loaded at run time is named here: the
# embedded Firebird engine, the window system plugin, the SVG icon engine and the icon theme.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, qt6-qpa-plugins, libqt6svg6, breeze-icon-theme")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
