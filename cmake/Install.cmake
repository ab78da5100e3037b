# Install rules: the program folder under the library folder (both executables
# with the images, zun/, zunlocal/ and sample/ beside them, as in a build
# folder), links in the bin folder, the desktop entry, AppStream metainfo,
# icons, man pages, the copyright file and the systemd user units.
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the metainfo, the icons and the
# window (Qt's desktop file name).
set(VELLORA_APP_ID example.brambleton.Vellora)
# The program folder holds executables and data side by side: one folder, not
# an architecture's library folder, as Debian keeps a program's own files.
set(VELLORA_PROGRAM_DIR lib/vellora)
set(VELLORA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
target_compile_definitions(vellora PRIVATE VELLORA_APP_ID="${VELLORA_APP_ID}")

# A build folder is portable: it keeps settings, log and staging beside the
# executable. The marker is written here only, never installed.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/.portable
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/.portable
  COMMENT "Marking the build folder portable")
add_custom_target(vellora_portable_marker ALL DEPENDS ${CMAKE_BINARY_DIR}/.portable)
add_dependencies(vellora vellora_portable_marker)

install(TARGETS vellora vellora-publish RUNTIME DESTINATION ${VELLORA_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VELLORA_PROGRAM_DIR})

# The executables find their folder through /proc/self/exe, which resolves the links.
file(RELATIVE_PATH VELLORA_BIN_TO_PROGRAM
  /${CMAKE_INSTALL_BINDIR} /${VELLORA_PROGRAM_DIR})
foreach(exe vellora vellora-publish)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${exe}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    message(STATUS \"Installing: \${link}\")
    file(CREATE_LINK ${VELLORA_BIN_TO_PROGRAM}/${exe} \"\${link}\" SYMBOLIC)")
endforeach()

install(FILES ${VELLORA_PACKAGING_DIR}/${VELLORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELLORA_PACKAGING_DIR}/${VELLORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size_file "16x16;vellora.png" "64x64;vellora-64.png" "128x128;vellora-128.png")
  list(GET size_file 0 size)
  list(GET size_file 1 file)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/${file}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps RENAME ${VELLORA_APP_ID}.png)
endforeach()

# Man pages and the changelog compressed as Debian wants them: no name, no time stamp.
set(VELLORA_GZIPPED)
foreach(doc vellora.1 vellora-publish.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${VELLORA_PACKAGING_DIR}/${doc} > ${CMAKE_BINARY_DIR}/packaging/${doc}.gz
    DEPENDS ${VELLORA_PACKAGING_DIR}/${doc})
  list(APPEND VELLORA_GZIPPED ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
endforeach()
add_custom_target(vellora_docs ALL DEPENDS ${VELLORA_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/vellora.1.gz ${CMAKE_BINARY_DIR}/packaging/vellora-publish.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELLORA_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog.Debian.gz)

# One headless pass per profile (the instance name) on a timer.
install(FILES ${VELLORA_PACKAGING_DIR}/vellora-publish@.service ${VELLORA_PACKAGING_DIR}/vellora-publish@.timer
  DESTINATION lib/systemd/user)
