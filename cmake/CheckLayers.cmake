# cmake -DGR_ROOT=<checkout> "-DGR_LAYER_ORDER=core;platform;..." -P CheckLayers.cmake
#
# Fails when a file under src/ includes a header of a layer above its own.
# The order is the build's own list of layers, lowest first (the top-level
# CMakeLists.txt); a layer may include its own headers and those of every
# layer below it. Includes are matched in their quoted form ("layer/Name.h"),
# the only form the project uses for its own headers.

if(NOT GR_ROOT OR NOT GR_LAYER_ORDER)
  message(FATAL_ERROR "GR_ROOT and GR_LAYER_ORDER must be set")
endif()
set(layers ${GR_LAYER_ORDER})

# The layer of a path below src/: the longest layer name that prefixes it.
function(layer_rank path out)
  set(best -1)
  set(bestLength 0)
  set(rank 0)
  foreach(layer IN LISTS layers)
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${layer}/" AND length GREATER bestLength)
      set(best ${rank})
      set(bestLength ${length})
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${GR_ROOT}/src"
  "${GR_ROOT}/src/*.h" "${GR_ROOT}/src/*.cpp" "${GR_ROOT}/src/*.hpp")

set(faults "")
foreach(source IN LISTS sources)
  layer_rank("${source}" own)
  if(own LESS 0)
    string(APPEND faults "\n  ${source}: not in any layer (add its folder to the order)")
    continue()
  endif()
  file(STRINGS "${GR_ROOT}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    layer_rank("${header}" included)
    if(included GREATER own)
      list(GET layers ${own} ownName)
      list(GET layers ${included} includedName)
      string(APPEND faults "\n  ${source} (${ownName}) includes ${header} (${includedName})")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that point upwards, against the layer order ${layers}:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files, no include points upwards")
