# The install (cmake --install <build> [--prefix <prefix>], default prefix /usr/local): the program keeps its own
# folder as the build lays it out in bin/, under <prefix>/lib/zubquillon/: the program with its libraries, the
# checker's worker, the print library, the browser library, and the files it reads beside itself (rules files, inserter files, main
# dictionaries, documentation, the report style sheet, its icons). <prefix>/bin/zubquillon is a relative link to
# the program: the program finds its folder through its own file's real path, and its libraries through RPATH
# $ORIGIN; nothing installed names the build folder. The desktop's menus get the program's desktop entry (the
# one its file associations write) in <prefix>/share/applications and its icon in the hicolor theme. Nothing
# installed is written by the program: what it writes for the user goes to the user's own folders.
set(ZUBQ_INSTALL_PROGRAM_DIR lib/zubquillon)
# Everything a build must have made before it installs: part of the default build (cmake --build <build>), and
# what the install test builds first.
set(ZUBQ_INSTALLED_TARGETS zubquillon zubplatform zubplatformqt zubplatformprint zubengine zubvalidator-worker)
if(TARGET zubplatformweb)
  list(APPEND ZUBQ_INSTALLED_TARGETS zubplatformweb)
endif()
add_custom_target(zubq_installed ALL)
add_dependencies(zubq_installed ${ZUBQ_INSTALLED_TARGETS} zubcore_data zubmainwindow_documentation zubbatchwizard_data
                 zubq_dictionaries zubq_icons zubq_desktopentry)

# The files the install takes from the build, each after the target that makes it. The install checks them first
# (cmake/ZubqInstallCheck.cmake) and, when the build has not made some, names them and their targets and copies
# nothing.
set(ZUBQ_INSTALL_INPUTS)
foreach(target IN LISTS ZUBQ_INSTALLED_TARGETS ITEMS zubq_desktopentry)
  list(APPEND ZUBQ_INSTALL_INPUTS ${target} $<TARGET_FILE:${target}>)
endforeach()
list(APPEND ZUBQ_INSTALL_INPUTS
     zubq_icons ${CMAKE_BINARY_DIR}/bin/applicationxp.ico zubq_icons ${CMAKE_BINARY_DIR}/bin/application.ico
     zubq_icons ${CMAKE_BINARY_DIR}/icons/hicolor
     zubq_dictionaries ${CMAKE_BINARY_DIR}/bin/Dictionary/American.adm
     zubq_dictionaries ${CMAKE_BINARY_DIR}/bin/Dictionary/BrumAdd.adm)
install(CODE "
  set(zubq_install_build_dir \"${CMAKE_BINARY_DIR}\")
  set(zubq_install_inputs \"${ZUBQ_INSTALL_INPUTS}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/ZubqInstallCheck.cmake\")
")

# The program, its libraries and the worker. RPATH $ORIGIN (the build's own) finds the libraries beside each.
install(TARGETS ${ZUBQ_INSTALLED_TARGETS}
        RUNTIME DESTINATION ${ZUBQ_INSTALL_PROGRAM_DIR}
        LIBRARY DESTINATION ${ZUBQ_INSTALL_PROGRAM_DIR})

# The files the program reads beside itself, from the sources (the build copies the same into bin/) and from what
# the build made (the main dictionaries and the icons).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ParserRules ${CMAKE_SOURCE_DIR}/data/Documentation
        DESTINATION ${ZUBQ_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/taginsertercfg.txt ${CMAKE_SOURCE_DIR}/data/cssinsertercfg.txt
              ${CMAKE_SOURCE_DIR}/data/userinsertercfg.txt ${CMAKE_SOURCE_DIR}/data/batchreporttemplate.css
              ${CMAKE_BINARY_DIR}/bin/applicationxp.ico ${CMAKE_BINARY_DIR}/bin/application.ico
        DESTINATION ${ZUBQ_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/Dictionary/American.adm ${CMAKE_BINARY_DIR}/bin/Dictionary/BrumAdd.adm
        DESTINATION ${ZUBQ_INSTALL_PROGRAM_DIR}/Dictionary)

# The icon theme's images, and the desktop entry starting the installed program (written by the tool that shares
# the associations' code; the shared MIME database of this machine gives its types).
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
install(CODE "
  set(zubq_program \"\${CMAKE_INSTALL_PREFIX}/${ZUBQ_INSTALL_PROGRAM_DIR}/zubquillon\")
  set(zubq_entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/zubquillon.desktop\")
  message(STATUS \"Installing: \${zubq_entry}\")
  execute_process(COMMAND \"$<TARGET_FILE:zubq_desktopentry>\" \"\${zubq_program}\" \"\${zubq_entry}\"
                  RESULT_VARIABLE zubq_result)
  if(NOT zubq_result EQUAL 0)
    message(FATAL_ERROR \"The desktop entry could not be written (\${zubq_result}): \${zubq_entry}\")
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/share/applications/zubquillon.desktop\")

  set(zubq_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/zubquillon\")
  message(STATUS \"Installing: \${zubq_link} -> ../${ZUBQ_INSTALL_PROGRAM_DIR}/zubquillon\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(REMOVE \"\${zubq_link}\")
  file(CREATE_LINK \"../${ZUBQ_INSTALL_PROGRAM_DIR}/zubquillon\" \"\${zubq_link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/bin/zubquillon\")
")
