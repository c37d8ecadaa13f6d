# twoply_warnings(target): the project's warning set, kept private to the
# target so that consumers of the library are not handed our flags.
function(twoply_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(TWOPLY_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
