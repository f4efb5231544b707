# What `cmake --install` puts beside the libraries and their headers (each library installs its
# own through camview_library): the programs built with their manual pages, one CMake export per component with the
# package that find_package(camview) reads, one pkg-config file per library, and the licence and
# change log.
include(CMakePackageConfigHelpers)

# With shared libraries, an installed program finds them from its own folder.
file(RELATIVE_PATH CAMVIEW_BIN_TO_LIB /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
foreach(program camview camview-obj camview-cameras)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/${CAMVIEW_BIN_TO_LIB}")
        install(TARGETS ${program})
        install(FILES ${PROJECT_SOURCE_DIR}/docs/man/${program}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endforeach()
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# camview_component_links(component): in the caller's camview_public and camview_private, the
# components that the library of `component` links in its interface and only inside itself; in
# camview_threads, whether it links the threads library.
function(camview_component_links component)
    get_target_property(target camview::${component} ALIASED_TARGET)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(public "")
    set(private "")
    foreach(link IN LISTS links)
        if(NOT TARGET ${link})
            continue()
        endif()
        get_target_property(linked ${link} ALIASED_TARGET)
        if(NOT linked)
            set(linked ${link})
        endif()
        get_target_property(linked_component ${linked} CAMVIEW_COMPONENT)
        if(NOT linked_component)
            continue()
        endif()
        if(link IN_LIST interface)
            list(APPEND public ${linked_component})
        else()
            list(APPEND private ${linked_component})
        endif()
    endforeach()
    set(camview_public ${public} PARENT_SCOPE)
    set(camview_private ${private} PARENT_SCOPE)
    if("Threads::Threads" IN_LIST links)
        set(camview_threads TRUE PARENT_SCOPE)
    else()
        set(camview_threads FALSE PARENT_SCOPE)
    endif()
endfunction()

set(CAMVIEW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/camview)

# The .pc files find the prefix from their own folder, so an installed tree may be moved and
# `cmake --install --prefix` may choose another prefix than the one configured.
file(RELATIVE_PATH CAMVIEW_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" CAMVIEW_PC_PREFIX ${CAMVIEW_PC_PREFIX})
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
    message(FATAL_ERROR "the pkg-config files need CMAKE_INSTALL_LIBDIR and "
        "CMAKE_INSTALL_INCLUDEDIR relative to the prefix")
endif()

# camview_add_pkg_config(component): lib/pkgconfig/camview-<component>.pc. A static archive
# needs the archives it links and the threads flag on every link line; a shared library only
# the libraries its headers expose.
function(camview_add_pkg_config component)
    camview_component_links(${component})
    get_target_property(target camview::${component} ALIASED_TARGET)
    get_target_property(CAMVIEW_PC_DESCRIPTION ${target} CAMVIEW_DESCRIPTION)
    set(CAMVIEW_PC_COMPONENT ${component})
    list(TRANSFORM camview_public PREPEND camview-)
    list(TRANSFORM camview_private PREPEND camview-)
    set(CAMVIEW_PC_CFLAGS "")
    set(CAMVIEW_PC_LIBS "")
    set(CAMVIEW_PC_LIBS_PRIVATE "")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        string(TOUPPER ${component} upper)
        set(CAMVIEW_PC_CFLAGS " -DCAMVIEW_${upper}_STATIC_DEFINE")
        string(JOIN " " CAMVIEW_PC_REQUIRES ${camview_public} ${camview_private})
        set(CAMVIEW_PC_REQUIRES_PRIVATE "")
        if(camview_threads)
            set(CAMVIEW_PC_LIBS " -pthread")
        endif()
    else()
        string(JOIN " " CAMVIEW_PC_REQUIRES ${camview_public})
        string(JOIN " " CAMVIEW_PC_REQUIRES_PRIVATE ${camview_private})
        if(camview_threads)
            set(CAMVIEW_PC_LIBS_PRIVATE " -pthread")
        endif()
    endif()
    configure_file(cmake/camview.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/camview-${component}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/camview-${component}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# For the package's configuration file: every component of the project in build order (a
# component links only components before it), and for each built one the components it needs
# and whether it needs threads.
get_property(camview_built GLOBAL PROPERTY CAMVIEW_COMPONENTS)
set(CAMVIEW_CONFIG_COMPONENTS "set(_camview_components ${CAMVIEW_ALL_COMPONENTS})")
foreach(component IN LISTS camview_built)
    install(EXPORT camview-${component}-targets NAMESPACE camview:: DESTINATION ${CAMVIEW_CMAKE_DIR})
    camview_add_pkg_config(${component})
    camview_component_links(${component})
    string(APPEND CAMVIEW_CONFIG_COMPONENTS
        "\nset(_camview_links_${component} ${camview_public} ${camview_private})"
        "\nset(_camview_threads_${component} ${camview_threads})")
endforeach()

configure_package_config_file(cmake/camviewConfig.cmake.in
    ${PROJECT_BINARY_DIR}/camviewConfig.cmake INSTALL_DESTINATION ${CAMVIEW_CMAKE_DIR})
# Before 1.0 a minor version may change the interface, so only the same minor version matches.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/camviewConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/camviewConfig.cmake
    ${PROJECT_BINARY_DIR}/camviewConfigVersion.cmake DESTINATION ${CAMVIEW_CMAKE_DIR})
