# vellora_layer(folder DEPENDS layer... LIBS library...) makes the library
# vellora_<folder> from src/<folder>/ and its subfolders. It compiles against an
# include root of its own that holds only links to its folder and to the folders it
# may use (those it names and theirs), so an include against the arrows, or of a
# sibling it does not name, fails to compile. Consumers above the layers (the
# programs, tests, benchmarks) include from src/ directly.
function(vellora_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "DEPENDS;LIBS")
  set(allowed ${folder})
  foreach(dependency IN LISTS LAYER_DEPENDS)
    if(NOT TARGET vellora_${dependency})
      message(FATAL_ERROR "layer ${folder}: ${dependency} must be declared before it")
    endif()
    get_property(reachable GLOBAL PROPERTY vellora_layer_${dependency}_reach)
    list(APPEND allowed ${reachable})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY vellora_layer_${folder}_reach ${allowed})

  set(root ${CMAKE_BINARY_DIR}/include-roots/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(reachable IN LISTS allowed)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${reachable} ${root}/${reachable} SYMBOLIC)
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS src/${folder}/*.cpp src/${folder}/*.h)
  add_library(vellora_${folder} STATIC ${sources})
  target_include_directories(vellora_${folder} PRIVATE ${root})
  target_link_libraries(vellora_${folder} PRIVATE vellora_strict)
  target_link_libraries(vellora_${folder} PUBLIC vellora_options ${LAYER_LIBS})
  foreach(dependency IN LISTS LAYER_DEPENDS)
    target_link_libraries(vellora_${folder} PUBLIC vellora_${dependency})
  endforeach()
endfunction()

# A CTest test that compiles one include in a layer's place: the include must
# compile (MUST compile) or must fail to (MUST fail). The pairs keep the check
# honest: a probe that fails for another reason fails its twin too.
function(vellora_layer_probe name layer outcome include)
  set(source ${CMAKE_BINARY_DIR}/layer-probes/${name}.cpp)
  file(WRITE ${source} "#include ${include}\n")
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/include-roots/${layer})
  target_link_libraries(${name} PRIVATE vellora_${layer})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  # One build at a time in the build folder.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK build-folder)
  if(outcome STREQUAL "FAIL")
    set_tests_properties(${name} PROPERTIES WILL_FAIL TRUE)
  endif()
endfunction()
