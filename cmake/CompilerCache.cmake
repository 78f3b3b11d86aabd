# qx_pch_compiler_cache(<target>): a compiler cache (ccache) takes sources
# compiled with a precompiled header only when told that it may; this tells
# it for the target when the build uses one.
function(qx_pch_compiler_cache target)
  get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
  if(launcher MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${launcher}")
  endif()
endfunction()
