-- Global helpers every script can rely on: messages through the engine's reporting, formatted
-- forms, string prefix and suffix tests, and the write-once Globals table.

function error(str)
	ba.error(str)
end

function warning(str)
	ba.warning(str)
end

function print(str)
	ba.print(str)
end

function println(str)
	if str then
		print(str)
	end
	print("\n")
end

function stackError(str, level)
	if level == nil then
		level = 2
	else
		level = level + 1
	end
	error(debug.traceback(tostring(str) .. "\n", level) .. "\n")
end

function warningf(str, ...)
	warning(string.format(str, ...))
end

function errorf(str, ...)
	error(string.format(str, ...))
end

function printf(str, ...)
	print(string.format(str, ...))
end

function stackErrorf(str, ...)
	stackError(string.format(str, ...), 2)
end

function string.starts(str, start)
	return string.sub(str, 1, string.len(start)) == start
end

function string.ends(str, e)
	return e == "" or string.sub(str, -string.len(e)) == e
end

do
	-- The entries live in a table that scripts cannot reach through Globals itself.
	local values = {}
	local meta = {
		__index = function(_, key)
			if key == "values" then
				stackErrorf("Trying to access forbidden value %q!", key)
			end
			return values[key]
		end,
		__newindex = function(_, key, value)
			if key == "values" then
				stackErrorf("Cannot set value to index %q. Index is forbidden!", key)
			end
			if values[key] ~= nil then
				stackErrorf("Cannot set value to index %q. Index already used!", key)
			end
			values[key] = value
		end,
	}
	Globals = setmetatable({}, meta)
end

Globals.nullVec = ba.createVector(0, 0, 0)
Globals.zeroVec = ba.createVector(0, 0, 0)
Globals.identityOrient = ba.createOrientationFromVectors(ba.createVector(0, 0, 1), ba.createVector(0, 1, 0),
	ba.createVector(1, 0, 0))

-- Engine object handles are new userdata on every access, so equal handles are found by equality.
Globals.HCOObjectsTableMetatable = {
	__index = function(tbl, key)
		for k, v in pairs(tbl) do
			if k == key then
				return v
			end
		end
	end,
	__newindex = function(tbl, key, value)
		for k, _ in pairs(tbl) do
			if k == key then
				rawset(tbl, k, value)
				return
			end
		end
		rawset(tbl, key, value)
	end,
}
