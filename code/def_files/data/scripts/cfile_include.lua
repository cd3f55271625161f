-- include(fileName): runs a Lua file found through the engine's file system, compiling it once.

local cache = {}

function include(fileName)
	if fileName == nil then
		stackErrorf("Invalid argument for 'include'!")
	end
	if not string.ends(fileName, ".lua") then
		fileName = fileName .. ".lua"
	end

	local entry = cache[fileName]
	if entry ~= nil then
		if entry.ran or entry.failed then
			return
		end
		local ok, message = pcall(entry.chunk)
		if not ok then
			entry.failed = true
			error(string.format("Error while executing external lua file %q:\n%s", fileName, tostring(message)))
		end
		entry.ran = true
		return
	end

	if not cf.fileExists(fileName, "", true) then
		error(string.format("Couldn't find external lua file %q!", fileName))
	end

	local file = cf.openFile(fileName, "r", "")
	local text = file:read("*a")
	file:close()

	local chunk, message = loadstring(text, fileName)
	if chunk == nil then
		cache[fileName] = { chunk = nil, ran = false, failed = true }
		error(string.format("Error while processing file %q. Errormessage:\n%s", fileName, tostring(message)))
	end

	entry = { chunk = chunk, ran = false, failed = false }
	cache[fileName] = entry
	local traceback
	local ok, result = xpcall(chunk, function(err)
		traceback = debug.traceback()
		return err
	end)
	if not ok then
		entry.failed = true
		error(string.format("Error while executing external lua file %q:\n%s\n\n%s", fileName, tostring(result),
			tostring(traceback)))
	end
	entry.ran = true
end
