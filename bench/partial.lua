-- For every k from 1 to 9,000: the numbers 0 .. 1,999 above k mod 1,000 (less with its first
-- argument bound, passed to filter), mapped by a function that choose(k) returns (scale or add
-- with its first argument bound), summed by fold with add. Exits with the grand total mod 256.
local function partial(f, a)
  return function(x) return f(a, x) end
end

local function add(a, b) return a + b end
local function less(a, b) return a < b end
local function scale(k, x) return k * x + 1 end

local function choose(k)
  if k % 2 == 0 then return partial(scale, k) end
  return partial(add, k)
end

local function map(f, list)
  local result = {}
  for i = 1, #list do result[i] = f(list[i]) end
  return result
end

local function filter(keep, list)
  local result = {}
  for i = 1, #list do
    if keep(list[i]) then result[#result + 1] = list[i] end
  end
  return result
end

local function fold(f, acc, list)
  for i = 1, #list do acc = f(acc, list[i]) end
  return acc
end

local numbers = {}
for i = 0, 1999 do numbers[#numbers + 1] = i end
local total = 0
for k = 1, 9000 do
  total = total + fold(add, 0, map(choose(k), filter(partial(less, k % 1000), numbers)))
end
os.exit(total % 256)
