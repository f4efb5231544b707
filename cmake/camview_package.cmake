# What `cmake --install` puts beside the libraries and their headers (installed by their own
# folders): the two programs, the CMake package that find_package(camview) reads, one
# pkg-config file per library, and the licence and change log.
include(CMakePackageConfigHelpers)

install(TARGETS camview camview-obj)
install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CAMVIEW_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/camview)
install(EXPORT camview-targets NAMESPACE camview:: DESTINATION ${CAMVIEW_CMAKE_DIR})
configure_package_config_file(cmake/camviewConfig.cmake.in
    ${PROJECT_BINARY_DIR}/camviewConfig.cmake INSTALL_DESTINATION ${CAMVIEW_CMAKE_DIR})
# Before 1.0 a minor version may change the interface, so only the same minor version matches.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/camviewConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/camviewConfig.cmake
    ${PROJECT_BINARY_DIR}/camviewConfigVersion.cmake DESTINATION ${CAMVIEW_CMAKE_DIR})

# The .pc files find the prefix from their own folder, so an installed tree may be moved and
# `cmake --install --prefix` may choose another prefix than the one configured.
file(RELATIVE_PATH CAMVIEW_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" CAMVIEW_PC_PREFIX ${CAMVIEW_PC_PREFIX})
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
    message(FATAL_ERROR "the pkg-config files need CMAKE_INSTALL_LIBDIR and "
        "CMAKE_INSTALL_INCLUDEDIR relative to the prefix")
endif()

# camview_add_pkg_config(name description requires...): lib/pkgconfig/<name>.pc for the library
# lib<name with _>.a, which needs the pkg-config packages that follow.
function(camview_add_pkg_config name description)
    string(REPLACE "-" "_" CAMVIEW_PC_LIBRARY ${name})
    string(JOIN " " CAMVIEW_PC_REQUIRES ${ARGN})
    set(CAMVIEW_PC_NAME ${name})
    set(CAMVIEW_PC_DESCRIPTION ${description})
    configure_file(cmake/camview.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

camview_add_pkg_config(camview-math "camview geometry: vectors, matrices, lines and planes")
camview_add_pkg_config(camview-text "camview tokenizer")
# The libraries are static archives, so linking the model needs the tokenizer's archive as well
# as the geometry it exposes in its header.
camview_add_pkg_config(camview-model "camview Wavefront OBJ/MTL model: reader, writer, smoothing"
    camview-math camview-text)
camview_add_pkg_config(camview-cameras
    "camview camera data: COLMAP, NeRF, Bundler, OpenCV and trajectory cameras" camview-math)
