# to_wine_path(<out> <path>): the Windows (Z:) form of a host path, as the programs under
# Wine see it. A generator expression's path keeps its slashes, which Windows takes as well.
function(to_wine_path out path)
  string(REPLACE "/" "\\" p "${path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()
