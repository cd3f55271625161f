-- Lets require() find Lua modules through the engine's file system, in data/scripts.

local function load_module(name)
	local path = string.gsub(name, "%.", "/")
	for _, suffix in ipairs({ "", ".lua", ".lc" }) do
		local file = cf.openFile(path .. suffix, "r", "data/scripts")
		if file:isValid() then
			local text = file:read("*a")
			file:close()
			local chunk, message = loadstring(text, path .. suffix)
			if chunk == nil then
				return message
			end
			return chunk
		end
	end
	return "Module '" .. name .. "' is not known by the CFile system"
end

table.insert(package.loaders, 2, load_module)
