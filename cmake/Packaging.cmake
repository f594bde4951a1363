# Install rules and the Debian package (CPack DEB). scripts/package.sh builds the release package; the
# `package` test packs the CI build tree and checks it. The files themselves live in packaging/.
include(GNUInstallDirs)

set(TAVORU_APP_ID "mx.tavoru.Tavoru")
set(TAVORU_HOMEPAGE "https://tavoru.example.org" CACHE STRING "Home page named by the package and AppStream")
set(TAVORU_PACKAGE_MAINTAINER "Equipo de Tavoru <paquetes@tavoru.example.org>" CACHE STRING
  "Maintainer of the Debian package, as Name <address>")

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(staged ${PROJECT_BINARY_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/tavoru)
file(MAKE_DIRECTORY ${staged})

# The debian changelog's date is the release date in RFC 2822 form.
execute_process(COMMAND date -u -R -d "${TAVORU_RELEASE_DATE} 12:00" OUTPUT_VARIABLE TAVORU_RELEASE_DATE_RFC2822
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

install(TARGETS tavoru tavoru-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${TAVORU_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${packaging}/${TAVORU_APP_ID}.metainfo.xml.in ${staged}/${TAVORU_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${TAVORU_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The machine's cloud settings: shipped with placeholders only, kept as edited across upgrades (conffile).
get_filename_component(system_env_dir ${TAVORU_SYSTEM_ENV_FILE} DIRECTORY)
get_filename_component(system_env_name ${TAVORU_SYSTEM_ENV_FILE} NAME)
install(FILES ${packaging}/tavoru.env DESTINATION ${system_env_dir} RENAME ${system_env_name})
configure_file(${packaging}/conffiles.in ${staged}/conffiles @ONLY)

# Manual pages and the package's own documents, compressed the reproducible way lintian asks for. They
# are configured from their templates (a change reruns CMake), so compressing them here is enough.
function(tavoru_gzip_configured template output)
  configure_file(${template} ${output} @ONLY)
  execute_process(COMMAND gzip -9nkf ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
foreach(page tavoru tavoru-cli)
  tavoru_gzip_configured(${packaging}/man/${page}.1.in ${staged}/${page}.1)
  install(FILES ${staged}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
tavoru_gzip_configured(${packaging}/changelog.in ${staged}/changelog)
configure_file(${packaging}/copyright.in ${staged}/copyright @ONLY)
install(FILES ${staged}/changelog.gz ${staged}/copyright DESTINATION ${docdir})
# The bundled Liberation Sans (in the program's resources) asks for its licence beside it.
install(FILES ${PROJECT_SOURCE_DIR}/src/export/fonts/OFL.txt DESTINATION ${docdir})

# Icons: the SVG, and the PNG sizes of the hicolor theme drawn from it at build time.
find_program(TAVORU_RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${packaging}/icons/${TAVORU_APP_ID}.svg)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
set(icon_pngs)
foreach(size 16 22 24 32 48 64 128 256 512)
  set(png ${staged}/icons/${size}x${size}/${TAVORU_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
    COMMAND ${TAVORU_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
    DEPENDS ${icon_svg} VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tavoru_icons ALL DEPENDS ${icon_pngs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavoru)
set(CPACK_PACKAGE_VENDOR "Equipo de Tavoru")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TAVORU_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "registro escolar para docentes de Telesecundaria")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVORU_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAVORU_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Registro de clase de escritorio para docentes de Telesecundaria (Nueva
Escuela Mexicana): escuelas, grupos y alumnos, pase de lista, evaluación
por trimestre, registro trimestral en Excel, PDF o Word y copia en la
nube de la escuela (Supabase). Todo se guarda primero en la computadora.
.
Incluye tavoru-cli para respaldos, sincronización, exportación e
importación de listas de alumnos desde la línea de comandos.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time where dpkg-shlibdeps cannot see it: the fonts every screen asks
# for by name (Roboto, Noto Color Emoji), Qt's SVG image plugin (check marks of the style sheet), the
# GStreamer plugins the coin sound plays through (Qt Multimedia crashes without the base set; WAV is in
# the good set) and Qt's Spanish texts of the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-roboto-unhinted, fonts-noto-color-emoji, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${staged}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
