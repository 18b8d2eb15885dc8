local t = {1, 2, 3; x = "y", [4] = 0x10, 1e10, -.5}
goto done
::done::
