# The layers the build enforces. Every folder is included by its name ("canvas/canvas_area.h"),
# and a target finds a folder only through the include root of that folder: a directory in the
# build tree that holds the folder alone (a link to it, or a copy of its headers where links
# cannot be made). A target sees its own folder and the roots of the layers it links, so an
# include of any other folder fails to compile.

# Sets `out_var` to the include root of `folder` (an absolute source folder), seen as `name`.
function(nodara_include_root name folder out_var)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
    set(${out_var} ${root} PARENT_SCOPE)
    if(IS_SYMLINK ${root}/${name})
        return()
    endif()
    if(NOT EXISTS ${root}/${name})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC RESULT linked)
        if(linked EQUAL 0)
            return()
        endif()
    endif()
    # No links here (Windows without the right to make them): copies of the headers, kept up
    # to date by configure_file, as the plugins' platform interfaces are.
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*.h)
    foreach(header IN LISTS headers)
        configure_file(${folder}/${header} ${root}/${name}/${header} COPYONLY)
    endforeach()
endfunction()

# Keeps, of the sources in the list `sources_var` names, the platform files of this platform only:
# "*_unix.cpp" on Unix, "*_win.cpp" on Windows.
function(nodara_platform_sources sources_var)
    set(sources ${${sources_var}})
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "_unix\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
    endif()
    set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()

# nodara_layer(<target> <folder> <name> [USES <targets>...] [PRIVATE_USES <targets>...]
#              [LINKS <libraries>...]): a static library of every source in <folder>, included as
# "<name>/...", that may include its own folder and those of the layers it uses (and what those
# USES in turn), nothing else. PRIVATE_USES: layers only its sources include, not its headers,
# so that its users do not see them.
function(nodara_layer target folder name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "USES;PRIVATE_USES;LINKS")
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    nodara_platform_sources(sources)
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    nodara_include_root(${name} ${folder} root)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${arg_USES} ${arg_LINKS})
    target_link_libraries(${target} PRIVATE ${arg_PRIVATE_USES})
    nodara_target_defaults(${target})
endfunction()
