# The layers of the sources, each seeing only itself and the layers below it:
#   core      src/text, src/arith, src/files   the standard library only
#   platform  src/platform                     Qt; sees the core
#   forms     src/forms                        sees the platform and the core
#   app       src/app                          the mains; sees what its program links
# A layer's headers are reached through an include root of its own in the build tree, holding one
# forwarding header per header of the layer's folders, so "forms/form.h" written in the core names
# no file at all. The root is PUBLIC: whatever links the layer's library sees the layer.

# orvanta_layer(TARGET LAYER FOLDER...): gives the target the include root of LAYER, which holds
# the headers of src/FOLDER for each FOLDER.
function(orvanta_layer target layer)
    set(root ${PROJECT_BINARY_DIR}/layers/${layer})
    foreach(folder IN LISTS ARGN)
        file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
        foreach(header IN LISTS headers)
            get_filename_component(name ${header} NAME)
            # Relative where it can be, so two checkouts built alike make the same forwarders.
            file(RELATIVE_PATH path ${root}/${folder} ${header})
            file(CONFIGURE OUTPUT ${root}/${folder}/${name} CONTENT "#include \"${path}\"\n")
        endforeach()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# Every target of the project links this for its warnings; sources from elsewhere keep their own.
# Beyond -Wall -Wextra: the conversions that lose a value or its sign (the numbers here live in
# int, std::int64_t and std::size_t side by side, and a silent wrap gives a wrong factor), a name
# that hides another, a C cast, and overrides that do not override. The test command builds with
# ORVANTA_WERROR=ON; a user's build only warns, so a newer compiler's new warning stops nobody.
option(ORVANTA_WERROR "Make the project's warnings errors" OFF)
add_library(orvanta_warnings INTERFACE)
target_compile_options(orvanta_warnings INTERFACE -Wall -Wextra -Wpedantic -Wconversion
    -Wsign-conversion -Wshadow -Wold-style-cast -Wcast-qual -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wextra-semi $<$<BOOL:${ORVANTA_WERROR}>:-Werror>)
