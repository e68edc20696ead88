# Run by CPack on its staging folder before it packs the .deb: what Debian's own packaging tools would do
# there. The man page is compressed, the licence is also the package's copyright file and the changelog
# is written in Debian's format as changelog.gz.
# (A recursive glob takes a file pattern below one folder.)
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.6")
list(FILTER pages INCLUDE REGEX "/share/man/man6/[^/]+\\.6$")
foreach(page ${pages})
    execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot compress ${page}")
    endif()
endforeach()
file(GLOB_RECURSE licences "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/LICENSE")
list(FILTER licences INCLUDE REGEX "/share/doc/tengames/LICENSE$")
foreach(licence ${licences})
    get_filename_component(dir ${licence} DIRECTORY)
    configure_file(${licence} ${dir}/copyright COPYONLY)
    # A native package's changelog in Debian's own format, pointing to the project's.
    execute_process(COMMAND date -u -R -d ${CPACK_TENGAMES_RELEASE_DATE} OUTPUT_VARIABLE when
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(WRITE ${dir}/changelog
         "tengames (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
         "  * Release ${CPACK_PACKAGE_VERSION}: see CHANGELOG.md beside this file.\n\n"
         " -- ${CPACK_PACKAGE_CONTACT}  ${when}\n")
    execute_process(COMMAND gzip -9nf ${dir}/changelog RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot compress ${dir}/changelog")
    endif()
endforeach()
if(NOT pages OR NOT licences)
    message(FATAL_ERROR "no man page or licence in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
