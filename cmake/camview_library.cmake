# camview_library(): what makes a library target one of the package's libraries, in one place.
include(GenerateExportHeader)

# Public headers, the generated ones among them, are copied under include/ in the build tree, so
# that a project using camview from its build tree (add_subdirectory, FetchContent) sees only
# them, as it would in an installed prefix.
set(CAMVIEW_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in ${CAMVIEW_INCLUDE_DIR}/camview/version.h @ONLY)

# camview_library(target COMPONENT name DESCRIPTION text HEADERS header...): makes `target`,
# built from the folder src/camview/<name>, the package's component `name`: the alias
# camview::<name>, its public headers with camview/version.h and the generated
# camview/<name>/export.h (whose CAMVIEW_<NAME>_EXPORT marks what a shared library exports; all
# else is hidden), a SONAME for shared builds, position-independent code for static ones, the
# project's warnings, and, with CAMVIEW_INSTALL, its install rules and pkg-config file.
function(camview_library target)
    cmake_parse_arguments(ARG "" "COMPONENT;DESCRIPTION" "HEADERS" ${ARGN})
    set(component ${ARG_COMPONENT})
    string(TOUPPER ${component} upper)
    add_library(camview::${component} ALIAS ${target})

    set(headers ${CAMVIEW_INCLUDE_DIR}/camview/version.h)
    foreach(header IN LISTS ARG_HEADERS)
        set(staged ${CAMVIEW_INCLUDE_DIR}/camview/${component}/${header})
        configure_file(${header} ${staged} COPYONLY)
        list(APPEND headers ${staged})
    endforeach()
    set(export_header ${CAMVIEW_INCLUDE_DIR}/camview/${component}/export.h)
    generate_export_header(${target} BASE_NAME camview_${component} EXPORT_FILE_NAME ${export_header})
    list(APPEND headers ${export_header})
    target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${CAMVIEW_INCLUDE_DIR} FILES ${headers})
    # The library's own sources reach its private headers, and find every header in src first.
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/src)

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        # The export macros expand to nothing, so that the archive's symbols stay hidden inside a
        # consumer's shared library too.
        target_compile_definitions(${target} PUBLIC CAMVIEW_${upper}_STATIC_DEFINE)
    else()
        # Installed anywhere, a shared library finds the camview libraries it links beside itself.
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
        if(NOT CAMVIEW_SANITIZE AND NOT CAMVIEW_FUZZ)
            # A shared library that uses what another one does not export fails to link, not to
            # load. (The sanitizers' run-time library is linked into the programs only.)
            target_link_options(${target} PRIVATE LINKER:--no-undefined)
        endif()
    endif()
    # Before 1.0 a minor version may change the interface, so the SONAME carries it.
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${component}
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    if(BUILD_SHARED_LIBS AND CAMVIEW_BUILD_TESTS)
        # The unit tests call the libraries' internal functions, so a shared build with them
        # exports every name; the libraries built without the tests export their interface alone
        # (which the install test checks).
        set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default
            VISIBILITY_INLINES_HIDDEN OFF)
    endif()
    # The headers use C++17, so code that includes them needs it too.
    target_compile_features(${target} PUBLIC cxx_std_17)
    camview_warnings(${target})

    set_property(GLOBAL APPEND PROPERTY CAMVIEW_COMPONENTS ${component})
    set_property(TARGET ${target} PROPERTY CAMVIEW_COMPONENT ${component})
    set_property(TARGET ${target} PROPERTY CAMVIEW_DESCRIPTION "${ARG_DESCRIPTION}")
    if(CAMVIEW_INSTALL)
        install(TARGETS ${target} EXPORT camview-${component}-targets FILE_SET HEADERS)
    endif()
endfunction()
